# Writes OUTPUT, a source that defines FindPageFile over the files of PAGE_DIR: index.html
# at "/", every other file at "/static/NAME". Run at build time, so an edited page file
# rebuilds the program.
file(GLOB files RELATIVE ${PAGE_DIR} ${PAGE_DIR}/*)
list(SORT files)
set(arrays "")
set(entries "")
set(n 0)
foreach(name ${files})
  file(READ ${PAGE_DIR}/${name} hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR size "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND arrays "const char kFile${n}[] = {${bytes} 0};\n")
  if(name STREQUAL "index.html")
    set(url "/")
  else()
    set(url "/static/${name}")
  endif()
  get_filename_component(ext ${name} LAST_EXT)
  if(ext STREQUAL ".html")
    set(type "text/html; charset=utf-8")
  elseif(ext STREQUAL ".js")
    set(type "text/javascript; charset=utf-8")
  elseif(ext STREQUAL ".css")
    set(type "text/css; charset=utf-8")
  else()
    set(type "application/octet-stream")
  endif()
  string(APPEND entries "    {\"${url}\", \"${type}\", {kFile${n}, ${size}}},\n")
  math(EXPR n "${n} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Generated from the page's files; do not edit.
#include \"hostapp/web/PageFiles.h\"

namespace mac::hostapp::web {
namespace {
${arrays}
const PageFile kFiles[] = {
${entries}};
}  // namespace

const PageFile* FindPageFile(std::string_view urlPath) {
  for (const PageFile& f : kFiles)
    if (f.UrlPath == urlPath) return &f;
  return nullptr;
}

}  // namespace mac::hostapp::web
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
