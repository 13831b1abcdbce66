def write(script):
    pass
