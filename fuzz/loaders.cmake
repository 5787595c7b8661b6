# Fuzz targets of the data loaders: track descriptions and player car definitions, each with
# a seed corpus under corpus/ (the shipped files and a few bad ones).
add_fuzz_target(track_loader ${CMAKE_CURRENT_LIST_DIR}/fuzz_track_loader.cpp LIBS tolvan_scenes)
add_fuzz_target(car_loader ${CMAKE_CURRENT_LIST_DIR}/fuzz_car_loader.cpp LIBS tolvan_platform)
