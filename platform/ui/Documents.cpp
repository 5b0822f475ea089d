/*
 * Holds the single handler set shared by every caller, created on first use.
 */
#include "platform/ui/Documents.h"

namespace mac {

TDocumentHandlers& DocumentHandlers() {
  static TDocumentHandlers handlers;
  return handlers;
}

}  // namespace mac
