# side reaches mid by a link of its own, past its declaration.
target_link_libraries(fixture_side PUBLIC fixture_mid)
