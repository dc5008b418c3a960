#pragma once

// PEL_ADDRESS_SANITIZER: 1 when the code is built with AddressSanitizer (GCC and Clang say so
// in different ways), else 0.

#if defined(__SANITIZE_ADDRESS__)
#define PEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PEL_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef PEL_ADDRESS_SANITIZER
#define PEL_ADDRESS_SANITIZER 0
#endif
