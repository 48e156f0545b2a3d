// A failure's record is built by the raise alone, never by a caller: a
// record made by hand would carry no kind and no message.
// expected error: private
#include "failures/failure.hpp"

void make_one() { const failures::failure_of<failures::DATA_ERROR> record; }
