/*
 * Makes launch's result the process's exit status.
 */
#include <iostream>

#include "app/Launch.h"

int main(int argc, char** argv) {
    // Arguments start after argv[0], the program's name.
    return gravelight::launch({argv + 1, argv + argc}, std::cout, std::cerr);
}
