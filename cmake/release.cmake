# The release as the Debian changelog's latest entry gives it (packaging/changelog.in, configured
# with the project's version into QUORVIN_CHANGELOG): its date, QUORVIN_RELEASE_DATE (YYYY-MM-DD,
# for the metainfo and the man pages), and QUORVIN_SOURCE_DATE_EPOCH, the time that every file in
# the packages carries, so that two builds of one commit give the same bytes whenever and wherever
# they are made. dpkg-parsechangelog reads the changelog's time as dpkg-buildpackage does, and a
# SOURCE_DATE_EPOCH in the environment wins over it, as the reproducible-builds convention has it.
set(QUORVIN_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.Debian)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${QUORVIN_CHANGELOG} @ONLY)
find_program(QUORVIN_DPKG_PARSECHANGELOG dpkg-parsechangelog REQUIRED
             DOC "dpkg-parsechangelog (dpkg-dev), which reads the release's time from the changelog")
execute_process(COMMAND ${QUORVIN_DPKG_PARSECHANGELOG} -l ${QUORVIN_CHANGELOG} -STimestamp
                OUTPUT_VARIABLE changelog_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

# string(TIMESTAMP) formats the time that SOURCE_DATE_EPOCH names: the changelog's, for a moment.
set(environment_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${changelog_epoch})
string(TIMESTAMP QUORVIN_RELEASE_DATE "%Y-%m-%d" UTC)
if(environment_epoch STREQUAL "")
    unset(ENV{SOURCE_DATE_EPOCH})
    set(QUORVIN_SOURCE_DATE_EPOCH ${changelog_epoch})
else()
    set(ENV{SOURCE_DATE_EPOCH} ${environment_epoch})
    set(QUORVIN_SOURCE_DATE_EPOCH ${environment_epoch})
endif()
