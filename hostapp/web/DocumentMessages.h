#pragma once
// The browser's side of the documents the application hands to the user: while it exists, an
// export becomes a download in the page and a print view is shown there for the browser to
// print, each as one message to the page: {"t":"download","name","type","data" (base64)} and
// {"t":"print","title","html"}.
#include <functional>
#include <string>

namespace mac::hostapp::web {

class DocumentMessages {
public:
  explicit DocumentMessages(std::function<void(std::string)> send);
  ~DocumentMessages();
  DocumentMessages(const DocumentMessages&) = delete;
  DocumentMessages& operator=(const DocumentMessages&) = delete;
};

// RFC 4648 base64, with padding.
std::string Base64(const std::string& bytes);

}  // namespace mac::hostapp::web
