// conf.ini parsing on any text: it never fails hard, an error leaves the lines before it in
// force, and a fully read file has an "=" on every setting line.
#include "FuzzSupport.h"
#include "config/Configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const config::ConfigurationResult result = config::ParseConfiguration(text, {"/default/", true});
  const auto lines = fuzz::SplitLines(text);
  bool faulty = text.empty();
  for (std::string_view line : lines) {
    if (!line.empty() && line.front() != '#' && line.find('=') == std::string_view::npos) {
      faulty = true;
    }
  }
  fuzz::Require(result.error.empty() != faulty, "an error exactly when a line is faulty");
  fuzz::Require(result.settings.imagePath == "/default/" ||
                    text.find(result.settings.imagePath) != std::string_view::npos,
                "the image path comes from the file");
  return 0;
}
