#include "Tools/Tables/TableTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    return Tools::RunTableTool(argc, argv, std::cout, std::cerr);
}
