#pragma once
// Documents the application hands to the user: a file to keep (an export) and a page to print.
// A front end that hands them over itself sets the handlers (the browser: a download and a
// print view); where none is set the application writes the file at a path the user gives.
#include <functional>
#include <string>

namespace mac {

struct TDocumentHandlers {
  // The file's name (no directory), its media type and its bytes.
  std::function<void(const std::string& fileName, const std::string& mediaType, const std::string& bytes)> Download;
  // A title and a whole HTML page, which the front end shows in a view that prints.
  std::function<void(const std::string& title, const std::string& html)> Print;
};

TDocumentHandlers& DocumentHandlers();

}  // namespace mac
