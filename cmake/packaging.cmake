# knifeedge_VERSION_ARCH.deb through CPack: what `cmake --install` puts in
# place, under /usr, with the dependencies that dpkg-shlibdeps reads off the
# executable and the window module.  Built by scripts/package.sh.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME knifeedge)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reduce Foucault knife-edge readings of a telescope mirror")
set(CPACK_PACKAGE_CONTACT "${KNIFEEDGE_MAINTAINER}")
set(CPACK_PACKAGE_VENDOR "The knifeedge authors")
# The licence (SPDX MIT): its text, and the copyright file of the package
# that names it (data/copyright.in).
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The long description; CPack puts the summary before it and indents it
# as the Debian control format has it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "knifeedge is for the optician who figures or checks a concave telescope
mirror with the Foucault knife-edge test and a Couder zone mask.  From the
mirror's diameter, focal length, conic constant and zone radii and the
knife-edge reading of each zone, it computes the surface profile and its
peak-to-valley error as a fraction of the wavelength, on the glass and on
the wavefront, shows every figure in a table and draws the profile.  The
dialogue is German.  Sessions replay from key files without a window; the
window (SDL) is loaded only when it opens.")

include(CPack)
