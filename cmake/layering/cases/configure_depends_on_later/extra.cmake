# A dependency declared after its user: an arrow upward, or a cycle.
convoy_library(fixture_early src/early DEPENDS fixture_late)
convoy_library(fixture_late src/late)
