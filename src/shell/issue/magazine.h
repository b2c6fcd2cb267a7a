// The magazine's names as the screens show them.
#pragma once

namespace qrx::issue {

constexpr const char MAGAZINE_TITLE[] = "Pellavon";
// On the text title screen, above the magazine's title.
constexpr const char PUBLISHER_POSSESSIVE[] = "Zentrova's";

}  // namespace qrx::issue
