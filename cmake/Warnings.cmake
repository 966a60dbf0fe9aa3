# Linked by every target of ours: warnings on, and the sanitizers when asked for.
add_library(tandorel_warnings INTERFACE)
target_compile_options(tandorel_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(TANDOREL_SANITIZE)
    target_compile_options(tandorel_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(tandorel_warnings INTERFACE -fsanitize=address,undefined)
endif()
