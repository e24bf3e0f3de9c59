# Writes every file of DIR into OUT as a C++ table of raw strings (name, source).
file(GLOB files RELATIVE ${DIR} ${DIR}/*)
list(SORT files)
set(body "")
foreach(name ${files})
  file(READ ${DIR}/${name} text)
  string(APPEND body "    {\"${name}\", R\"lsshader(${text})lsshader\"},\n")
endforeach()
file(WRITE ${OUT}.tmp "// Generated from assets/shaders by embed_shaders.cmake.\n"
  "#include \"platform/sdl/shader_sources.h\"\n\n"
  "namespace ls::desktop {\n\n"
  "const std::vector<EmbeddedShader>& EmbeddedShaders() {\n"
  "  static const std::vector<EmbeddedShader> shaders{\n${body}  };\n"
  "  return shaders;\n}\n\n}  // namespace ls::desktop\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
