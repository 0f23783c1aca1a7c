#pragma once

// OpenAL Soft's extensions (the loopback device, fractional source offsets), where the OpenAL at
// hand has them. The browser's OpenAL has neither the header nor the functions: there the loopback
// device never opens and a source's offset is read in whole frames.
#include <AL/al.h>
#include <AL/alc.h>

#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#define ENGINE_OPENAL_SOFT_EXTENSIONS 1
#else
#define ENGINE_OPENAL_SOFT_EXTENSIONS 0
#endif
