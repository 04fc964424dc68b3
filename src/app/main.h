#pragma once

namespace zelvar {

// The program's entry: prepares the toolkit, asks for the overlay style and installs the root.
// Returns at once; everything it sets going happens on the event loop afterwards.
void main();

}  // namespace zelvar
