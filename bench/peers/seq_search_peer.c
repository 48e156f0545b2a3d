/* The search dialogue written the plain C way: numbers read with scanf,
 * text written with printf on an unbuffered standard output. It is the
 * yardstick for whole-run measurements: what the same conversation costs a
 * process that has nothing but the C library. It follows the dialogue on
 * well-formed input and on the recoveries (a malformed element echoed and
 * typed again once, more than ten elements announced); where the dialogue
 * would end with a report, this one ends with a short message on standard
 * error and exit status 1. */
#include <stdio.h>
#include <stdlib.h>

enum { list_capacity = 10 };

static void give_up(const char *why) {
    fprintf(stderr, "\nseq_search_peer: %s\n", why);
    exit(1);
}

/* 1 when a number was read into *item, 0 when the next character cannot
 * start one (it is left unread); ends the run at end of input. */
static int read_number(int *item) {
    const int converted = scanf("%d", item);
    if (converted == EOF) give_up("end of input");
    return converted == 1;
}

/* Reads up to ten elements into list; returns the announced count. */
static int get_list(int list[list_capacity]) {
    int count = 0;
    printf("Enter number of test elements (0-10).\n");
    if (!read_number(&count)) give_up("malformed count");
    if (count < 0) give_up("negative count");
    printf("Enter the test elements, one per line.\n");
    for (int index = 1; index <= count; ++index) {
        if (index > list_capacity) {
            printf(" oops, too many elements \n");
            break;
        }
        if (read_number(&list[index - 1])) continue;
        char offending = 0;
        if (scanf(" %c", &offending) != 1) give_up("end of input");
        printf(" value '%c' that you entered was not valid \n", offending);
        printf(" please re-enter ");
        if (!read_number(&list[index - 1])) give_up("malformed element typed again");
        printf(" please continue on :\n");
    }
    return count;
}

int main(void) {
    int list[list_capacity];
    setvbuf(stdout, NULL, _IONBF, 0);

    const int announced = get_list(list);
    const int stored = announced < list_capacity ? announced : list_capacity;
    int search_value = 0;
    printf("Input value for which to search: \n");
    if (!read_number(&search_value)) give_up("malformed search value");

    int location = 0;
    for (int position = 1; position <= stored && location == 0; ++position)
        if (list[position - 1] == search_value) location = position;
    if (location != 0)
        printf("Search value found at location %2d\n", location);
    else
        printf("Search value not found in list\n");
    return 0;
}
