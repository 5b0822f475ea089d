/*
 * Holds one settings object for the whole process, built on first call.
 */
#include "platform/text/FormatSettings.h"

namespace mac {

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

}  // namespace mac
