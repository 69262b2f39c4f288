#include <cstdio>
int main() { std::puts("roulette"); return 0; }
