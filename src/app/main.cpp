#include "app/main.h"

namespace zelvar {

void main() {}

}  // namespace zelvar
