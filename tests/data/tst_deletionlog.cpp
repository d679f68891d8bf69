#include "testenvironment.h"
int main() { return 0; }
