// A floor with the C++ streams: the trivial program (trivial_program.cpp) that also starts
// std::cout and the standard locale, as every program written with <iostream> does before main.
// Beside the trivial program it prices that start alone, a part of the simulated host's start
// that no work of the host's own can remove.
#include <iostream>

int main() { return std::cout.good() ? 0 : 1; }
