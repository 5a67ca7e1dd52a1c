# The fuzz targets, each targets/<name>_fuzz.cpp with its seeds in corpus/<name>/.
set(VELMORA_FUZZ_TARGETS page_frame page_message gebco_ascii jpeg_splitter semver minisign update_manifest
  asset_lookup event_args)
