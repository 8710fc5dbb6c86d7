# Read by cpack once for each generator (CPACK_GENERATOR is the one at work).

# Every file in the packages carries the release's time, which cpack takes from
# SOURCE_DATE_EPOCH: the one of the environment when it is set, else the changelog's.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_QUORVIN_SOURCE_DATE_EPOCH})
endif()

if(CPACK_GENERATOR STREQUAL "TGZ")
    # The portable folder: the "portable" component alone, in one folder named after the archive.
    set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_ALL portable)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_QUORVIN_PORTABLE_NAME}")
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
elseif(CPACK_GENERATOR STREQUAL "DEB")
    # The installed tree under /usr, as two packages: quorvin_VERSION-1_ARCH.deb (the window
    # and quorvin-query) and quorvin-standin-site_VERSION-1_ARCH.deb.
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    # Each package's description begins with its own summary (CPACK_COMPONENT_*_DESCRIPTION).
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY}")
    set(CPACK_COMPONENTS_ALL quorvin standin)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_QUORVIN_PACKAGE_NAME quorvin)
    set(CPACK_DEBIAN_STANDIN_PACKAGE_NAME quorvin-standin-site)
    # What the window loads without linking it: the platform plugins, a font that has its
    # Chinese characters, and the Wayland plugin (recommended, as Debian's Qt programs have it:
    # without it Qt runs through XWayland).
    set(CPACK_DEBIAN_QUORVIN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
    set(CPACK_DEBIAN_QUORVIN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, qt6-wayland")
    set(CPACK_DEBIAN_QUORVIN_PACKAGE_SUGGESTS "quorvin-standin-site")
endif()
