// A console's usual terminal settings, spelled out so that a test on a
// pseudo-terminal does not depend on the settings of whoever runs it:
// whole lines, echo, the interrupt, quit and suspend keys, Enter (CR) read
// as a line mark.
#pragma once

#include <termios.h>

namespace test_support {

inline termios console_settings() {
    termios settings{};
    settings.c_iflag = ICRNL;
    settings.c_oflag = OPOST | ONLCR;
    settings.c_cflag = CS8 | CREAD;
    settings.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG;
    settings.c_cc[VINTR] = 3;
    settings.c_cc[VQUIT] = 28;
    settings.c_cc[VSUSP] = 26;
    settings.c_cc[VEOF] = 4;
    settings.c_cc[VERASE] = 127;
    settings.c_cc[VKILL] = 21;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, B38400);
    cfsetospeed(&settings, B38400);
    return settings;
}

}  // namespace test_support
