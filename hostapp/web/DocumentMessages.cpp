#include "hostapp/web/DocumentMessages.h"

#include "platform/data/JsonWriter.h"
#include "platform/ui/Documents.h"

namespace mac::hostapp::web {

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kDigits[(n >> shift) & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 | (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += two ? kDigits[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

DocumentMessages::DocumentMessages(std::function<void(std::string)> send) {
  TDocumentHandlers& handlers = DocumentHandlers();
  handlers.Download = [send](const std::string& name, const std::string& type, const std::string& bytes) {
    JsonWriter w;
    w.BeginObject().Key("t").String("download").Key("name").String(name).Key("type").String(type);
    w.Key("data").String(Base64(bytes)).EndObject();
    send(w.Take());
  };
  handlers.Print = [send](const std::string& title, const std::string& html) {
    JsonWriter w;
    w.BeginObject().Key("t").String("print").Key("title").String(title).Key("html").String(html).EndObject();
    send(w.Take());
  };
}

DocumentMessages::~DocumentMessages() { DocumentHandlers() = {}; }

}  // namespace mac::hostapp::web
