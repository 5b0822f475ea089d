/*
 * Fills a Beast response with status, type and body; 11 is Beast's notation for HTTP/1.1.
 */
#include "platform/http/HttpMessage.h"

namespace mac::http {

Response MakeResponse(Status status, std::string contentType, std::string body) {
  Response response{status, 11};
  response.set(Field::content_type, std::move(contentType));
  response.body() = std::move(body);
  return response;
}

}  // namespace mac::http
