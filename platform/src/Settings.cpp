/*
 * Reads settings from the environment; unset or empty variables give the default.
 */
#include "platform/Settings.h"

#include <cstdlib>

const char* GetSetting(const platform::SettingName& setting) {
  const char* value = std::getenv(setting.variable);
  return (value && *value) ? value : setting.defaultValue;
}
