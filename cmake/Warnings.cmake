# Linked by every target of ours: warnings on (errors in the scripts' builds), and the sanitizers
# when asked for.
option(TANDOREL_WERROR "Treat warnings as errors" OFF)
add_library(tandorel_warnings INTERFACE)
if(MSVC)
    # Sources are UTF-8; the Windows headers keep min and max to themselves.
    target_compile_options(tandorel_warnings INTERFACE /W4 /permissive- /utf-8)
    target_compile_definitions(tandorel_warnings INTERFACE NOMINMAX)
else()
    target_compile_options(tandorel_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
        -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast)
    if(TANDOREL_WERROR)
        target_compile_options(tandorel_warnings INTERFACE -Werror)
    endif()
endif()
# MSVC's /WX is left to the Windows build (see CONTRIBUTING.md).
if(TANDOREL_SANITIZE)
    target_compile_options(tandorel_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    # GCC 12 sees overlapping copies in std::string assignments only under the sanitizers' code
    # (GCC bug 105329, a false alarm); the plain build keeps the warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(tandorel_warnings INTERFACE -Wno-restrict)
    endif()
    target_link_options(tandorel_warnings INTERFACE -fsanitize=address,undefined)
endif()
