# Compact JSON for content files: small objects and number lists stay on one line.
import json
def pretty(v, ind=0, width=100):
    """JSON with small objects and lists of numbers kept on one line."""
    flat = json.dumps(v, separators=(", ", ": "))
    if len(flat) + ind <= width:
        return flat
    pad = " " * (ind + 2)
    if isinstance(v, dict):
        items = [pad + json.dumps(k) + ": " + pretty(x, ind + 2, width) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * ind + "}"
    if isinstance(v, list):
        items = [pad + pretty(x, ind + 2, width) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + " " * ind + "]"
    return flat
