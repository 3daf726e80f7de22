# Project-wide compile settings applied to every target through daderozo_settings.
add_library(daderozo_settings INTERFACE)
target_compile_options(daderozo_settings INTERFACE
  -Wall -Wextra -pedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wsuggest-override
  -Wcast-align -Wunused -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
target_compile_definitions(daderozo_settings INTERFACE
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
if(DADEROZO_WERROR)
  target_compile_options(daderozo_settings INTERFACE -Werror)
endif()
if(DADEROZO_SANITIZE)
  target_compile_options(daderozo_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(daderozo_settings INTERFACE -fsanitize=address,undefined)
endif()
if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR DADEROZO_TESTS)
  # Debug and test builds refuse statements that still carry the local dialect's syntax on SQLite.
  target_compile_definitions(daderozo_settings INTERFACE DADEROZO_STRICT_SQL)
endif()
