// The floor of a tavrin-cli run on this machine: a program linked as tavrin-cli is, against the
// same libraries, that plans nothing and prints the smallest JSON object.
#include <cstdio>

int main() { return std::fputs("{}\n", stdout) < 0 ? 1 : 0; }
