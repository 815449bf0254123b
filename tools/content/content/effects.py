"""How the particle effects look: fire, the fire truck's water jet, exhaust
smoke, wheel dust, the HUD's confetti. Each is a ParticleSystem emitting along
its object's up axis."""
from .nodes import comp


def fire():
    return comp("ParticleSystem", loop=True, playOnAwake=True, rateOverTime=40, startLifetime=1.0, startSpeed=2.5,
                startSize=0.7, endSize=1.5, spread=25, startColor=[1.0, 0.62, 0.15, 0.95],
                endColor=[0.55, 0.1, 0.05, 0.0])


def water_jet():
    return comp("ParticleSystem", loop=True, playOnAwake=True, rateOverTime=60, startLifetime=1.2, startSpeed=12,
                startSize=0.25, endSize=0.9, spread=4, gravityModifier=1.0, startColor=[0.75, 0.88, 1.0, 0.9],
                endColor=[0.85, 0.93, 1.0, 0.1])


def exhaust():
    return comp("ParticleSystem", loop=True, playOnAwake=True, rateOverTime=12, startLifetime=1.6, startSpeed=1.5,
                startSize=0.25, endSize=1.4, spread=12, startColor=[0.35, 0.35, 0.38, 0.5],
                endColor=[0.6, 0.6, 0.62, 0.0])



def dust():
    # Plays only while the truck rolls fast enough (WheelDust), thicker with speed.
    return [comp("ParticleSystem", loop=True, playOnAwake=False, rateOverTime=18, startLifetime=1.4, startSpeed=2.5,
                 startSize=0.5, endSize=2.4, spread=30, startColor=[0.62, 0.53, 0.4, 0.5],
                 endColor=[0.72, 0.65, 0.54, 0.0]),
            comp("WheelDust", minSpeed=8, fullSpeed=60)]


def confetti():
    # On the HUD canvas, so in canvas units (1280 x 720 reference): a burst from
    # the bottom edge that rises over the complete panel and falls back.
    return comp("ParticleSystem", duration=3, loop=False, playOnAwake=True, rateOverTime=120, startLifetime=2.6,
                startSpeed=780, startSize=14, endSize=10, spread=40, gravityModifier=60, maxParticles=320,
                startColor=[1.0, 0.84, 0.2, 1.0], endColor=[1.0, 0.3, 0.65, 0.6])
