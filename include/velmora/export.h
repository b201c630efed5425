#pragma once

// Marks what the library exports. Everything else in it is hidden.
#if !defined(_WIN32)
#define VELMORA_API __attribute__((visibility("default")))
#elif defined(VELMORA_BUILDING_LIBRARY)
#define VELMORA_API __declspec(dllexport)
#else
#define VELMORA_API __declspec(dllimport)
#endif
