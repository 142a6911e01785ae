// expect: fails btBulletDynamicsCommon\.h.*belongs to the backends
// A game file cannot talk to Bullet.
#include <btBulletDynamicsCommon.h>
