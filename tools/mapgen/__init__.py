"""The map generator's parts; tools/gen_maps.py runs them and lists what each holds."""
