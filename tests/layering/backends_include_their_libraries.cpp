// expect: builds
// The backends see SDL, OpenGL, Bullet and the engine.
#include <SDL.h>
#include <SDL_mixer.h>
#include <btBulletDynamicsCommon.h>
#include <epoxy/gl.h>

#include "platform/core/Engine.h"
#include "platform/window/SceneRenderer.h"
