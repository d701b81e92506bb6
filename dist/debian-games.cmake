# Run by CPack on the staged package before it is packed: Debian keeps the
# programs of a game in /usr/games, where a plain install has them in bin/.
file(RENAME ${CPACK_TEMPORARY_DIRECTORY}/usr/bin ${CPACK_TEMPORARY_DIRECTORY}/usr/games)
