#pragma once
// The page's files, compiled into the program: "/" is the page, the rest lie under /static/.
#include <string_view>

namespace mac::hostapp::web {

struct PageFile {
  std::string_view UrlPath;
  std::string_view ContentType;
  std::string_view Body;
};

// The file served at that path (without the query), or null.
const PageFile* FindPageFile(std::string_view urlPath);

}  // namespace mac::hostapp::web
