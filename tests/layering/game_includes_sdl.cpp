// expect: fails SDL\.h.*belongs to the backends
// A game file cannot talk to SDL.
#include <SDL.h>
