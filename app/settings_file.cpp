#include "settings_file.h"

namespace quorvin {

std::string ReadSetting(const std::filesystem::path&, std::string_view, std::string_view) {
    return {};
}

void WriteSetting(const std::filesystem::path&, std::string_view, std::string_view,
                  std::string_view) {}

}  // namespace quorvin
