"""The roadside actors of each level (hurdles, water, toll plazas, doors and
barriers, falling props, police officers, area streaming), placed into the
levels that levels.py assembles."""


def roadside_children(mode, index):
    """The roadside objects of the level `index` of `mode` (1 Career, 0 Open World)."""
    return []
