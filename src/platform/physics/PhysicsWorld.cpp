#include "platform/physics/PhysicsWorld.h"
