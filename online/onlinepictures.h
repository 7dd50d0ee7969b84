#pragma once
// Pictures of the Online windows' picture buttons, drawn in code.

#include <QIcon>

namespace onlinepictures {
// The button that opens and closes the address entry; open = the entry is shown.
QIcon master(bool open);
// Connection status: a plug pulled apart (false) or joined (true).
QIcon connection(bool standing);
} // namespace onlinepictures
