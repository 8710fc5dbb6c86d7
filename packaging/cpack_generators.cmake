# Read by cpack once for each generator (CPACK_GENERATOR is the one at work).
if(CPACK_GENERATOR STREQUAL "TGZ")
    # The portable folder: the "portable" component alone, in one folder named after the archive.
    set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL portable)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_QUORVIN_PORTABLE_NAME}")
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(CPACK_GENERATOR STREQUAL "DEB")
    # The installed tree under /usr: quorvin_VERSION_ARCH.deb.
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # What the program loads without linking it: the platform plugins (X11; Wayland's come
    # with qt6-wayland) and a font that has the window's Chinese characters.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-wayland")
endif()
