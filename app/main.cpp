#include <cstdio>

#include "app/Runner.h"

int main(int argc, char** argv) {
    return gravelight::runFromCommandLine(argc, argv);
}
