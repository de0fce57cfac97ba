// Compiled, not run: CVarWrapper::setValue takes an int or a text, and a floating-point value
// does not compile rather than convert to the int overload and lose its fraction. FRACTION,
// when defined, is the one value passed.
#include "pluginsdk/CVarWrapper.h"

void set(CVarWrapper& variable) {
#ifdef FRACTION
  variable.setValue(FRACTION);
#else
  variable.setValue(3);
  variable.setValue(3L);
  variable.setValue('3');
  variable.setValue(true);
  variable.setValue("3.5");
  variable.setValue(std::string("3.5"));
#endif
}
