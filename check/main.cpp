#include <iostream>

#include "check/check.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = velmora::orvisto::check::run(args, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : velmora::orvisto::check::status_failed;
}
