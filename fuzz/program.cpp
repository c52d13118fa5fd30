// The program's run sequence, compiled under another name so that the driver can call it.
#define main planetruss_main
#include "../src/main.cpp"
