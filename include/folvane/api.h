/* FOLVANE_API marks what the shared library exports. The library is built
   with hidden visibility, so a public function, or a public class whose
   vtable and type information a program needs (an interface it calls or
   derives from, an exception it catches), carries the macro:

       class FOLVANE_API IThing { ... };
       FOLVANE_API thing_ptr create_thing(const char* spec);

   Everything without it stays inside the library. */
#ifndef FOLVANE_API_H
#define FOLVANE_API_H

#if defined(_WIN32)
#if defined(FOLVANE_BUILDING)
#define FOLVANE_API __declspec(dllexport)
#else
#define FOLVANE_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define FOLVANE_API __attribute__((visibility("default")))
#else
#define FOLVANE_API
#endif

#endif
