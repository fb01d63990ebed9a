// The yardstick of the start-up benchmark: a C++ program that does nothing
// but write a line, linked as dv927 is against the C++ library.
#include <cstdio>

int main() { std::puts("ok"); }
