#pragma once
// Whether the tests are built with the address sanitizer, whose allocator aborts on a request
// it cannot serve instead of returning null: a test of a failing allocation leaves out the
// request there. GCC defines __SANITIZE_ADDRESS__, clang answers __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define QUORVIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVIX_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef QUORVIX_ADDRESS_SANITIZER
#define QUORVIX_ADDRESS_SANITIZER 0
#endif
