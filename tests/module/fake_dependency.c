/* The library the third fake window module needs: with the symbol it uses
 * (FAKE_DEPENDENCY_COMPLETE), or a build of the same name without it. */
#if FAKE_DEPENDENCY_COMPLETE
const char* knifeedge_fake_dependency_reason(void) { return "the fake dependency was reached"; }
#else
const char* knifeedge_fake_dependency_other(void) { return "not the symbol the module needs"; }
#endif
