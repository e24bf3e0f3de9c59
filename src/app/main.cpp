// lanesplit: the game's one binary (headless harness and store tools for now).
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return ls::app::RunCommandLine(args, std::cout, std::cerr);
}
