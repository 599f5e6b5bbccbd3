# Project-wide compiler settings: strict warnings, and the sanitizer build when asked for.
add_compile_options(-Wall -Wextra -Wpedantic)
if(QUOLAR_WERROR)
  add_compile_options(-Werror)
endif()
if(QUOLAR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
